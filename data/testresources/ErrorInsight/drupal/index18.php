<?php
// Page 18 of the reopen list.
echo 18;
