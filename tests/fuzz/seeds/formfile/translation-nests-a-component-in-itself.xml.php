<?php
<object class="Page1" name="Page1" baseclass="Page"><object class="Panel" name="Label1"><property name="Link">1</property><object class="Timer" name="button1"><property name="Language"><![CDATA[ s ]]></property><object class="Panel" name="Button1"><property name="Link">&amp;pound;</property></object><property name="Name">Page1.B2</property><property name="Caption">300</property></object></object></object>
?>
