<?php
require_once("a.php");
require 'b.php';
include_once("c.php");
?>
