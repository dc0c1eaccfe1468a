<?php
require_once 'lib/album.php';

$album = new Album('Holidays', dirname(__FILE__) . '/albums/holidays');
$page = isset($_GET['page']) ? max(1, (int)$_GET['page']) : 1;
$perPage = 12;
$photos = $album->photos(($page - 1) * $perPage, $perPage);
?>
<html>
<head><title><?php echo htmlspecialchars($album->title); ?></title></head>
<body>
<?php if (count($photos) == 0): ?>
  <p>No photos yet.</p>
<?php else: ?>
  <ul>
  <?php foreach ($photos as $i => $photo): ?>
    <li class="<?php echo $i % 2 ? 'odd' : 'even'; ?>"><img src="<?php echo htmlspecialchars($photo['thumb']); ?>" alt=""></li>
  <?php endforeach; ?>
  </ul>
<?php endif; ?>
</body>
</html>
