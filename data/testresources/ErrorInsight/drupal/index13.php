<?php
// Page 13 of the reopen list.
echo 13;
