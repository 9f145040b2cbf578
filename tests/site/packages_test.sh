#!/usr/bin/env bash
# Builds the two Debian packages from this build tree (scripts/package --build-tree),
# checks their file lists (dpkg-deb -c), their dependencies, lintian and the systemd
# unit, then runs what they hold, extracted: the backend over HTTPS with a certificate
# of a throwaway CA, the first administrator added as "Install at a site" says, the
# installed import examples imported, and the shell logging in to it with the site's CA
# file.
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'kill "${backend:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The packages are made from the sanitizer build; its leak check at exit is the programs'
# own tests' business (Qt's TLS plug-in leaves OpenSSL's tables behind now and then).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$source_dir/scripts/package" --build-tree "$build" "$work/out" >/dev/null
backend_deb=$(ls "$work"/out/grn-backend_*.deb)
desktop_deb=$(ls "$work"/out/lirk-desktop_*.deb)

expect_files() {
  local deb=$1
  shift
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/list"
  for file in "$@"; do
    grep -qx "$file" "$work/list" || fail "$(basename "$deb") lacks $file"
  done
}
# The import examples, in the order "Run a site" imports them.
kinds=(units vendors items projects locations employees orders chains)
expect_files "$backend_deb" ./usr/bin/grn-backend ./lib/systemd/system/grn-backend.service \
  ./etc/grn-backend/grn-backend.conf ./usr/share/doc/grn-backend/copyright ./usr/share/doc/grn-backend/changelog.gz \
  ./usr/share/doc/grn-backend/README.md $(printf './usr/share/doc/grn-backend/examples/%s.csv ' "${kinds[@]}")
grep -q 'lirk-shell\|liblirk' "$work/list" && fail "grn-backend holds the desktop's files"
expect_files "$desktop_deb" ./usr/bin/lirk-shell ./usr/bin/lirk-report ./usr/lib/lirk/liblirk.so \
  ./usr/lib/lirk/libvek.so ./usr/share/lirk/reports/grn.fr3 ./usr/share/lirk/reports/grn_inspect.fr3 \
  ./usr/share/lirk/reports/grn_detail.fr3 ./usr/share/lirk/reports/grn_sum_by_prj.fr3 \
  ./usr/share/lirk/reports/grn_sum_by_vdr.fr3 ./usr/share/applications/lirk-shell.desktop \
  ./usr/share/icons/hicolor/scalable/apps/lirk-shell.svg ./etc/xdg/lirk/lirk-shell.conf \
  ./usr/share/doc/lirk-desktop/copyright
grep -q 'grn-backend' "$work/list" && fail "lirk-desktop holds the backend's files"
grep -q '_tests\|/include/' "$work/list" && fail "lirk-desktop holds test programs or headers"

# Dependencies come from dpkg-shlibdeps.
dpkg-deb -f "$backend_deb" Depends | grep -q 'libqt6sql6' || fail "grn-backend's Depends: $(dpkg-deb -f "$backend_deb" Depends)"
dpkg-deb -f "$backend_deb" Depends | grep -q 'adduser' || fail "grn-backend does not depend on adduser"
dpkg-deb -f "$backend_deb" Depends | grep -q 'libqt6sql6-psql' || fail "grn-backend lacks the PostgreSQL driver"
dpkg-deb -f "$desktop_deb" Depends | grep -q 'libqt6widgets6' || fail "lirk-desktop's Depends: $(dpkg-deb -f "$desktop_deb" Depends)"

lintian --tag-display-limit 0 "$backend_deb" "$desktop_deb" >"$work/lintian" 2>&1 || true
if grep '^E:' "$work/lintian"; then
  fail "lintian reports errors"
fi

root="$work/root"
dpkg-deb -x "$backend_deb" "$root"
dpkg-deb -x "$desktop_deb" "$root"
# The unit as shipped, but for the program's place: verify wants ExecStart to exist, and
# the extracted tree lacks the rest of a system that --root would need.
mkdir -p "$work/unit"
sed "s|/usr/bin/grn-backend|$root/usr/bin/grn-backend|" "$root/lib/systemd/system/grn-backend.service" \
  >"$work/unit/grn-backend.service"
systemd-analyze verify "$work/unit/grn-backend.service" >"$work/verify" 2>&1 \
  || fail "systemd-analyze verify: $(cat "$work/verify")"
grep -q . "$work/verify" && fail "systemd-analyze verify says: $(cat "$work/verify")"

# As "Install at a site" does it: a CA and the server's certificate, the configuration,
# the first administrator, the service, /ready, a desktop logging in.
tls="$work/tls"
mkdir -p "$tls"
(
  cd "$tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout site-ca.key -out site-ca.pem \
    -days 2 -subj "/CN=Site CA" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server.key -out server.csr \
    -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >server.ext
  openssl x509 -req -in server.csr -CA site-ca.pem -CAkey site-ca.key -CAcreateserial -days 2 \
    -extfile server.ext -out server.pem 2>/dev/null
)
sed -e "s|^#listen = .*|listen = 127.0.0.1:0|" -e "s|^#db = .*|db = sqlite:$work/grn.sqlite|" \
  -e "s|^#tls-cert =.*|tls-cert = $tls/server.pem|" -e "s|^#tls-key =.*|tls-key = $tls/server.key|" \
  "$root/etc/grn-backend/grn-backend.conf" >"$work/grn-backend.conf"
(umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$work/admin-password")
"$root/usr/bin/grn-backend" --config "$work/grn-backend.conf" --create-database \
  --set-password admin --password-file "$work/admin-password" --admin 2>"$work/set-password.log" \
  || fail "adding the first administrator: $(cat "$work/set-password.log")"
# The site's master data, as "Run a site" imports it, from the examples as installed.
for kind in "${kinds[@]}"; do
  "$root/usr/bin/grn-backend" --config "$work/grn-backend.conf" import "$kind" \
    "$root/usr/share/doc/grn-backend/examples/$kind.csv" >"$work/import.out" 2>&1 \
    || fail "importing the installed $kind.csv: $(cat "$work/import.out")"
done
"$root/usr/bin/grn-backend" --config "$work/grn-backend.conf" >"$work/backend.out" 2>"$work/backend.log" &
backend=$!
for _ in $(seq 1 200); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/backend.out")
  [ -n "$port" ] && break
  kill -0 "$backend" 2>/dev/null || fail "the extracted grn-backend did not start: $(cat "$work/backend.log")"
  sleep 0.1
done
[ -n "${port:-}" ] || fail "the extracted grn-backend did not listen"
ready=$(curl -s --cacert "$tls/site-ca.pem" -o /dev/null -w '%{http_code}' "https://127.0.0.1:$port/ready")
[ "$ready" = 200 ] || fail "https /ready answered $ready"
plain=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/ready" || true)
[ "$plain" = 000 ] || fail "plain HTTP was answered ($plain)"

"$root/usr/bin/lirk-shell" --server "https://127.0.0.1:$port" --ca-file "$tls/site-ca.pem" --user admin \
  --password-file "$work/admin-password" --open TGoodsRecNotesFrm --quit >"$work/shell.out" 2>"$work/shell.err" \
  || fail "the extracted lirk-shell failed: $(cat "$work/shell.err")"
grep -q 'login failed\|could not be trusted\|was not found' "$work/shell.err" && fail "lirk-shell: $(cat "$work/shell.err")"
grep -q 'POST /auth/v1/login -> 200' "$work/backend.log" || fail "no login reached the backend: $(cat "$work/backend.log")"
grep -q 'GET /vek/v1/trans/grn -> 200 .*admin' "$work/backend.log" || fail "the notes screen did not list: $(tail -5 "$work/backend.log")"

# Without the site's CA the shell refuses the server, naming it.
"$root/usr/bin/lirk-shell" --server "https://127.0.0.1:$port" --user admin --password-file "$work/admin-password" \
  --quit >"$work/shell.out" 2>"$work/shell2.err" || true
grep -q "127.0.0.1:$port could not be trusted" "$work/shell2.err" || fail "without the CA file: $(cat "$work/shell2.err")"

kill -TERM "$backend"
wait "$backend" || fail "grn-backend did not stop cleanly"
echo "packages: $(basename "$backend_deb") $(basename "$desktop_deb")"
