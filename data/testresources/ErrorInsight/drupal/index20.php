<?php
// Page 20 of the reopen list.
echo 20;
