<?php
<object class="DataModule1" name="DataModule1" baseclass="DataModule">
  <property name="Name">DataModule1</property>
  <property name="OnCreate">DataModule1Create</property>
  <object class="Database" name="Database1" >
        <property name="Left">24</property>
        <property name="Top">24</property>
    <property name="DatabaseName">shop</property>
    <property name="Name">Database1</property>
    <property name="UserName">shop</property>
    <property name="UserPassword"><![CDATA[s3crét]]></property>
  </object>
  <object class="Table" name="Table1" >
        <property name="Left">96</property>
        <property name="Top">24</property>
    <property name="Database">Database1</property>
    <property name="Name">Table1</property>
    <property name="TableName">orders</property>
  </object>
  <object class="Datasource" name="Datasource1" >
        <property name="Left">168</property>
        <property name="Top">24</property>
    <property name="DataSet">Table1</property>
    <property name="Name">Datasource1</property>
  </object>
</object>
?>
