#!/usr/bin/env bash
# Starts (start DIR) or stops (stop DIR) a WebDAV and an FTP server on 127.0.0.1 for the Windows
# sync tests, which run under Wine and cannot start Linux programs themselves. DIR/env receives
# the addresses; DIR/pids the processes to stop.
set -u
mode=$1
dir=$2
user=velmora
password='p4ss word'

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

wait_port() {
  for _ in $(seq 1 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

case $mode in
  start)
    "$0" stop "$dir" >/dev/null 2>&1
    rm -rf "$dir" && mkdir -p "$dir/dav" "$dir/ftp"
    dav_port=$(free_port)
    ftp_port=$(free_port)
    nohup /usr/bin/rclone serve webdav --addr "127.0.0.1:$dav_port" --user "$user" \
      --pass "$password" --config /dev/null --dir-cache-time 0s "$dir/dav" >"$dir/dav.log" 2>&1 &
    echo $! >"$dir/pids"
    # Debian's own interpreter: its pyftpdlib module is not in another Python on PATH.
    nohup /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$ftp_port" -w -d "$dir/ftp" \
      -u "$user" -P "$password" >"$dir/ftp.log" 2>&1 &
    echo $! >>"$dir/pids"
    wait_port "$dav_port" && wait_port "$ftp_port" || { echo "servers did not start"; exit 1; }
    printf 'webdav=http://127.0.0.1:%s\nftp=ftp://127.0.0.1:%s\nuser=%s\npassword=%s\n' \
      "$dav_port" "$ftp_port" "$user" "$password" >"$dir/env"
    ;;
  stop)
    [ -f "$dir/pids" ] && while read -r pid; do kill "$pid" 2>/dev/null; done <"$dir/pids"
    rm -f "$dir/pids"
    ;;
esac
exit 0
