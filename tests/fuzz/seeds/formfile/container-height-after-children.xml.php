<?php
<object class="Page1" name="Page1" baseclass="Page"><object class="Timer" name="B2"><object class="Panel" name="_x"></object><object class="Panel" name="Button1"><property name="Visible"> </property></object><property name="Height"/></object></object>
?>
