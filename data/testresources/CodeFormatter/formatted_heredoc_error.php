<?php
function page($title)
{
   $html = <<<EOT
<h1>$title</h1>
  <p>Kept as it is</p>
EOT;
   return $html;
}
?>
