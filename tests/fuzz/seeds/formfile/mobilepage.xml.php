<?php
<object class="MPage1" name="MPage1" baseclass="MPage">
<property name="DesignConfigName">Phone</property>
<property name="DesignConfigWidth">320</property>
<property name="DesignConfigHeight">480</property>
<property name="UseBackground">1</property>
  <property name="Caption">MPage1</property>
  <property name="Name">MPage1</property>
  <object class="Button" name="Button1" >
    <property name="Caption"><![CDATA[Größer »]]></property>
    <property name="Height">40</property>
    <property name="Left">10</property>
    <property name="Name">Button1</property>
    <property name="Top">10</property>
    <property name="Width">300</property>
    <property name="jsOnClick">grow</property>
  </object>
</object>
?>
