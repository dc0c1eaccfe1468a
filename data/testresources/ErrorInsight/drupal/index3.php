<?php
// Page 3 of the reopen list.
echo 3;
