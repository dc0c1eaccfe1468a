<?php
// Page 17 of the reopen list.
echo 17;
