<?php
/**
 * Vorn component library: the unit a mobile page names for its page class.
 * The page for small screens (MPage) is one of the library's pages.
 */

require_once dirname(__DIR__) . '/forms.inc.php';
