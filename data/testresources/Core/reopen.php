<?php
// The one file of the project the reopen test opens.
echo "reopen";
