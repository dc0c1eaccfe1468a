<?php
$rows = array();
$rows[0]['name'] = 'first';
if(isset($rows[0]['name'])) {echo $rows[0]['name'];}
foreach($rows as $row) {echo $row['name'];}
$count = count($rows);echo $count;
?>
