<?php
<object class="Index" name="Index" baseclass="Page">
  <property name="Caption">Page1</property>
  <property name="Height">480</property>
  <property name="Name">Index</property>
  <property name="Width">640</property>
  <object class="Button" name="btnOK" >
    <property name="Caption">btnOK</property>
    <property name="Left">80</property>
    <property name="Name">btnOK</property>
    <property name="Top">56</property>
  </object>
</object>
?>