<?php
<object class="Unit1" name="Unit1" baseclass="Page">
  <property name="Caption"><![CDATA[&#1047;&#1072;&#1082;&#1072;&#1079;&#1099;]]></property>
  <property name="Name">Unit1</property>
  <object class="Button" name="Button1" >
    <property name="Caption"><![CDATA[Save &amp; close]]></property>
    <property name="Font">
    <property name="Color">#FF0000</property>
    </property>
    <property name="Left">16</property>
    <property name="Name">Button1</property>
    <property name="Top">24</property>
    <property name="OnClick">Button1Click</property>
  </object>
  <object class="Panel" name="Panel1" >
    <property name="Caption">Panel1</property>
    <property name="Height">80</property>
    <property name="Left">8</property>
    <property name="Name">Panel1</property>
    <property name="Top">64</property>
    <property name="Width">200</property>
    <object class="Label" name="Label1" >
      <property name="Caption"><![CDATA[Total:
all &lt;b&gt;items&lt;/b&gt;]]></property>
      <property name="Left">4</property>
      <property name="Name">Label1</property>
      <property name="Top">4</property>
      <property name="Width">120</property>
    </object>
  </object>
  <object class="Timer" name="Timer1" >
        <property name="Left">240</property>
        <property name="Top">16</property>
    <property name="Name">Timer1</property>
  </object>
</object>
?>
