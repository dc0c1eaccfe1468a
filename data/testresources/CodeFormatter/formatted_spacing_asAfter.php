<?php
$a= 5;
$b= $a+ 2* ( $a- 1) / 3% 2;
$c= ( $a== $b) || ( $a!= 3) && ! ( $b< 1) ;
$d= $a& 3| $b^ 1;
$e= $a> 1? 'big': 'small';
$list= array( 1, 2, 3) ;
$list[ 1] = $list[ 0] + $list[ 2] ;
for( $i= 0; $i< 3; $i++)
{
   echo $list[ $i] ;
}
switch( $a)
{
   case 5:
      echo $e;
      break;
}
?>
