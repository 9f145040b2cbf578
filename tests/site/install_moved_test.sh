#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the tree elsewhere and runs the
# programs from there: they must find their package and templates relative to
# themselves, never in the build tree.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill "${backend:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/lirk >/dev/null
mv "$work/stage/opt/lirk" "$work/moved"
tree="$work/moved"
# The build tree must not be what the moved programs use.
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/rows.json" <<'JSON'
{"header": {"cust_logo": null},
 "rows": [{"grn_date": "2027-01-02", "grn_no": "GRN-2027-00001", "po_no": "PO-1", "project_name": "Depot",
           "vendor_name": "Northwind Steel", "item_name": "Hex bolt M8", "uom_name": "pcs", "qty": 10, "total": 1000}]}
JSON
"$tree/bin/lirk-report" "$tree/share/lirk/reports/grn_detail.fr3" --data "fdsHeader=$work/rows.json#header" \
  --data "fdsDet=$work/rows.json#rows" --out "$work/note.pdf" || fail "lirk-report from the moved tree"
[ -s "$work/note.pdf" ] || fail "lirk-report wrote no PDF"
head -c 5 "$work/note.pdf" | grep -q '%PDF-' || fail "lirk-report's output is no PDF"

screens=$("$tree/bin/lirk-shell" --list-screens) || fail "lirk-shell from the moved tree: $screens"
[ "$screens" = "$(printf 'TGoodsRecNotesFrm\nTGoodsRecNotesRepFrm')" ] || fail "lirk-shell listed: $screens"
ldd "$tree/bin/lirk-shell" | grep -q "=> $tree/bin/../lib/lirk/liblirk.so" || fail "lirk-shell does not use the moved liblirk.so"

"$tree/bin/grn-backend" --listen 127.0.0.1:0 --db "sqlite:$work/grn.sqlite" --create-database \
  >"$work/backend.out" 2>"$work/backend.log" &
backend=$!
for _ in $(seq 1 200); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/backend.out")
  [ -n "$port" ] && break
  kill -0 "$backend" 2>/dev/null || fail "grn-backend did not start: $(cat "$work/backend.log")"
  sleep 0.1
done
[ -n "${port:-}" ] || fail "grn-backend did not listen"
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/ready")" = 200 ] || fail "/ready"
kill -TERM "$backend"
wait "$backend" || fail "grn-backend did not stop cleanly"
echo "moved tree works"
