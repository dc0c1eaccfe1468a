<?php
// Page 5 of the reopen list.
echo 5;
