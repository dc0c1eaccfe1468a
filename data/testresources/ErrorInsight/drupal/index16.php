<?php
// Page 16 of the reopen list.
echo 16;
