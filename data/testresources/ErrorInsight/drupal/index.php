<?php
// The front page of a small site.
require_once 'includes/bootstrap.inc';

function page_title($title)
{
    return ucfirst(trim($title));
}

echo page_title('welcome');
