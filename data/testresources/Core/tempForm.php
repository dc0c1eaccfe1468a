<?php
// A unit the Use Unit test adds to a new application's project and picks
// for its page to include.
function tempFormGreeting()
{
    return "tempForm";
}
?>
