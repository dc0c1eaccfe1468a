<?php
// Page 1 of the reopen list.
echo 1;
