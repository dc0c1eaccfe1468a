<?php
// A package of components for the tool palette. The IDE runs this script
// when the package is installed and reads the declarations it prints.
require_once("vorn/packages/packager.inc.php");

setPackageTitle("|New Package");

// The palette page, the component classes on it and the unit that declares them.
registerComponents("Samples", array("YourComponentClass"), "yourunit.inc.php");
?>
