<?php
// Page 11 of the reopen list.
echo 11;
