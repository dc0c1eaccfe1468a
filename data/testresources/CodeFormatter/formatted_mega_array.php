<?php
$config = array(
                'database'=>array(
                                  'host'=>'localhost',
                                  'port'=>3306,
                                  'names'=>array('main', 'backup', 'archive'),
                                  ),
                'cache'=>array('enabled'=>true, 'ttl'=>3600),
                'paths'=>array(
                               'root'=>'/var/www',
                               'logs'=>array(
                                             'error'=>'error.log',
                                             'access'=>'access.log'
                                             )
                               ),
                'modules'=>array(array('id'=>1, 'on'=>true), array('id'=>2, 'on'=>false))
                );
echo count($config);
?>
