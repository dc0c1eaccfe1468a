<?php
// A package of components for the tool palette. The IDE runs this script
// and reads what it prints: one key=value line per declaration.
echo "packageTitle=|New Package\n";
// The palette page the components below go to.
echo "page=New Components\n";
// One line per component: its class name and the unit that declares it.
// echo "MyComponent=mycomponent.inc.php\n";
?>
