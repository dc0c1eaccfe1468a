<?php
// Page 9 of the reopen list.
echo 9;
