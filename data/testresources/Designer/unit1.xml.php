<?php
<object class="Page1" name="Page1" baseclass="Page">
  <property name="Caption">Page1</property>
  <property name="Height">480</property>
  <property name="Name">Page1</property>
  <property name="Width">640</property>
  <object class="Button" name="Button1" >
    <property name="Caption">Button1</property>
    <property name="Left">80</property>
    <property name="Name">Button1</property>
    <property name="Top">56</property>
  </object>
</object>
?>