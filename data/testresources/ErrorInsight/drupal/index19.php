<?php
// Page 19 of the reopen list.
echo 19;
