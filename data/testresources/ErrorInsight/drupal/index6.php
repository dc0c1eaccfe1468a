<?php
// Page 6 of the reopen list.
echo 6;
