<?php
// Page 2 of the reopen list.
echo 2;
