<?php
// Counts the words of a text; every block stands on one line or uses the
// alternative syntax, so brace options leave the layout as it is.
function word_count($text) {return count(explode(' ', trim($text)));}

$texts = array('one two', 'three four five', '');
$total = 0;
foreach($texts as $key=>$text):
   if($text == ''):
      echo "empty: $key\n";
   else:
      $total += word_count($text);
   endif;
endforeach;

$i = 0;
while($i < 3):
   $i++;
endwhile;

switch($total):
case 5:
   echo "five\n";
   break;
default:
   echo "other\n";
endswitch;
echo $total;
?>
