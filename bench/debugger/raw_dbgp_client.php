<?php
// The smallest DBGp client there is: listens on a loopback port, starts the
// script under Xdebug, steps into its first line, then over N lines, and
// prints the time of the steps. Run it without the debugger extension:
//   php -n raw_dbgp_client.php PHP SCRIPT STEPS
[$self, $php, $script, $steps] = $argv;
$server = stream_socket_server('tcp://127.0.0.1:0', $errno, $errstr);
$port = (int) substr(strrchr(stream_socket_get_name($server, false), ':'), 1);
$cmd = [$php, '-dxdebug.mode=debug', '-dxdebug.start_with_request=yes', '-dxdebug.client_host=127.0.0.1',
        "-dxdebug.client_port=$port", $script];
$proc = proc_open($cmd, [1 => ['file', '/dev/null', 'w'], 2 => STDERR], $pipes);
$conn = stream_socket_accept($server, 30);
$buffer = '';
function packet($conn, &$buffer) {
    while (true) {
        $nul = strpos($buffer, "\0");
        if ($nul !== false) {
            $length = (int) substr($buffer, 0, $nul);
            if (strlen($buffer) >= $nul + 1 + $length + 1) {
                $xml = substr($buffer, $nul + 1, $length);
                $buffer = substr($buffer, $nul + 2 + $length);
                return $xml;
            }
        }
        $buffer .= fread($conn, 65536);
    }
}
$id = 0;
function command($conn, &$buffer, &$id, $text) {
    ++$id;
    fwrite($conn, "$text -i $id\0");
    return packet($conn, $buffer);
}
packet($conn, $buffer);
command($conn, $buffer, $id, 'step_into');
$start = hrtime(true);
for ($i = 0; $i < $steps; ++$i)
    command($conn, $buffer, $id, 'step_over');
$elapsed = (hrtime(true) - $start) / 1e6;
command($conn, $buffer, $id, 'run');
fclose($conn);
proc_close($proc);
printf("%.3f\n", $elapsed);
