<?php
<object class="Page1" name="Page1" baseclass="Page"><object class="Timer" name="Button1"><property name="Width"><![CDATA[…]]></property></object><property name="Font">true</property><property name="Link"></property><property name="Top"/></object>
?>
