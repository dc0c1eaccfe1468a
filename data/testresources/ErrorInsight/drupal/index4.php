<?php
// Page 4 of the reopen list.
echo 4;
