<?php
function grade($score)
{
if($score>90) return 'A';
elseif($score>75) return 'B';
elseif($score>50)
return 'C';
else return 'D';
}
$a=grade(80);
if ($a=='A') { echo 'top'; } elseif ($a=='B') { echo 'good'; }
else { echo 'other'; }
if ($a): echo $a; elseif (!$a): echo 'none'; endif;
?>
