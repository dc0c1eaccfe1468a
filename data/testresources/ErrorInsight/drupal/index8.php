<?php
// Page 8 of the reopen list.
echo 8;
