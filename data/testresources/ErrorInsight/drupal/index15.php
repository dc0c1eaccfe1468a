<?php
// Page 15 of the reopen list.
echo 15;
