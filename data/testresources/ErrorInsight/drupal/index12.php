<?php
// Page 12 of the reopen list.
echo 12;
