<?php
// Page 7 of the reopen list.
echo 7;
