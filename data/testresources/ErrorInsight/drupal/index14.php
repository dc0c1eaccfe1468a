<?php
// Page 14 of the reopen list.
echo 14;
