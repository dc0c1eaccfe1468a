<?php
<object class="P" name="Page1"><object class="B" name="Page1"/><object class="B" name="b1"/><object class="B" name="B1"><property name="Font"><property name="Color"><![CDATA[a]]]]><![CDATA[>&#0;&#x85;&amp;lt;]]></property></property><property name="OnClick"/><property name="Link">b1</property></object></object>
?>
