<?php
// Page 10 of the reopen list.
echo 10;
