#!/usr/bin/env bash
# tests/scripts/check_doc_links.py over a small tree of documents: which links
# it refuses (with the file and line) and which it lets through; then a link
# planted broken in a copy of the real documents; then the repository itself,
# whose documents must keep every link.
#
#   tst_doc_links.sh PYTHON REPOSITORY
set -euo pipefail
python=$1
repo=$2
check="$repo/tests/scripts/check_doc_links.py"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The documents every case links into.
fixture="$work/fixture"
mkdir -p "$fixture/docs/screenshots" "$fixture/docs/sub"
printf 'x' >"$fixture/docs/screenshots/x.png"
printf '# Sub\n' >"$fixture/docs/sub/README.md"
printf '# Top\n' >"$fixture/README.md"
cat >"$fixture/docs/target.md" <<'EOF'
# Snimora nahrávač

## What happens to a photo's metadata

## "Open with" on a GLib desktop

## Sent before?

## Sent before?

### `build/` and `.ci/`

## A [linked](https://example.org) heading ##

Setext heading
--------------

```sh
# Not a heading
```

    # not one either, in indented code

<a id="by-hand"></a>
EOF

# case NAME EXPECTED LINK: LINK stands on line 3 of docs/case-NAME.md, which
# has a heading "Own heading". EXPECTED is "ok" or a piece of the reason. All
# cases share one tree and one run of the check; each is judged by its lines.
tree="$work/tree"
cp -r "$fixture" "$tree"
names=()
declare -A expectations=()
case_() {
  local name=$1 expected=$2 link=$3
  names+=("$name")
  expectations[$name]=$expected
  printf '# Case\n\n%s\n\n## Own heading\n' "$link" >"$tree/docs/case-$name.md"
}

missing="there is no"
anchor="has no heading with the anchor"
outside="leads out of the repository"

# Files and folders that are not there, by every kind of link.
case_ missing-file "$missing docs/missing.md" '[a](missing.md)'
case_ missing-image "$missing docs/screenshots/y.png" '![a picture](screenshots/y.png)'
case_ missing-in-a-list "$missing docs/missing.md" '- see [a](missing.md "with a title")'
case_ missing-by-reference "$missing docs/missing.md" '[r]: missing.md'
case_ missing-html-image "$missing docs/missing.png" '<img src="missing.png" alt="">'
case_ missing-from-root "$missing docs/missing.md" '[a](/docs/missing.md)'
case_ missing-file-with-anchor "$missing docs/missing.md" '[a](missing.md#sent-before)'
case_ out-of-the-repository "$outside" '[a](../../elsewhere.md)'
# Anchors no heading gives, as GitHub makes them.
case_ no-such-heading "$anchor #nowhere" '[a](target.md#nowhere)'
case_ letters-lose-no-accents "$anchor #snimora-nahravac" '[a](target.md#snimora-nahravac)'
case_ apostrophe-is-dropped "$anchor #what-happens-to-a-photo-s-metadata" \
  '[a](target.md#what-happens-to-a-photo-s-metadata)'
case_ third-twin "$anchor #sent-before-2" '[a](target.md#sent-before-2)'
case_ heading-in-fenced-code "$anchor #not-a-heading" '[a](target.md#not-a-heading)'
case_ same-file "$anchor #nowhere" '[a](#nowhere)'
case_ same-file-other-heading "$anchor #case-study" 'See [below](#case-study).'

# What stays allowed.
case_ file ok '[a](target.md)'
case_ accents-kept ok '[a](target.md#snimora-nahrávač)'
case_ accents-percent-encoded ok '[a](target.md#snimora-nahr%C3%A1va%C4%8D)'
case_ punctuation-dropped ok '[a](target.md#what-happens-to-a-photos-metadata)'
case_ quotes-dropped ok '[a](target.md#open-with-on-a-glib-desktop)'
case_ first-twin ok '[a](target.md#sent-before)'
case_ second-twin ok '[a](target.md#sent-before-1)'
case_ code-in-heading ok '[a](target.md#build-and-ci)'
case_ link-in-heading ok '[a](target.md#a-linked-heading)'
case_ setext-heading ok '[a](target.md#setext-heading)'
case_ html-anchor ok '[a](target.md#by-hand)'
case_ same-file-heading ok '[a](#own-heading)'
case_ image ok '![a picture](screenshots/x.png)'
case_ linked-image ok '[![a picture](screenshots/x.png)](target.md#sent-before)'
case_ folder ok '[a](sub/)'
case_ up-to-the-root ok '[a](../README.md#top)'
case_ from-the-root ok '[a](/docs/target.md#sent-before)'
case_ by-reference ok '[r]: target.md#sent-before-1'
case_ with-a-title ok '[a](target.md "the target")'
case_ web-address ok '[a](https://example.org/missing.md#nowhere)'
case_ mail-address ok '[a](mailto:nobody@example.org)'
case_ in-inline-code ok 'Write `[a](missing.md)` for a link.'
case_ in-fenced-code ok '```
[a](missing.md)
```'

rc=0
out=$("$python" "$check" "$tree" README.md docs 2>&1) || rc=$?
for name in "${names[@]}"; do
  expected=${expectations[$name]}
  lines=$(grep -F "docs/case-$name.md:" <<<"$out" || true)
  if [ "$expected" = ok ]; then
    if [ -n "$lines" ]; then
      echo "FAIL $name: refused a link that works:" >&2
      sed 's/^/  | /' <<<"$lines" >&2
      failures=$((failures + 1))
    fi
  elif [ "$(grep -c . <<<"$lines")" -ne 1 ] || ! grep -qF "docs/case-$name.md:3: " <<<"$lines" ||
    ! grep -qF "$expected" <<<"$lines"; then
    echo "FAIL $name: expected docs/case-$name.md:3 refused for \"$expected\", got:" >&2
    sed 's/^/  | /' <<<"$lines" >&2
    failures=$((failures + 1))
  fi
done
if [ $rc -ne 1 ] || grep -vqF "docs/case-" <<<"$out"; then
  echo "FAIL: expected exit 1 and only the cases' lines, got (exit $rc):" >&2
  sed 's/^/  | /' <<<"$out" >&2
  failures=$((failures + 1))
fi

# A link planted broken in a copy of the real documents is found, with its
# file and line.
copy="$work/real"
mkdir -p "$copy"
cp -r "$repo/README.md" "$repo/ARCHITECTURE.md" "$repo/LICENSE" "$repo/docs" "$copy/"
printf '\nSee [the steps](docs/guide/wizard.md#the-fifth-step).\n' >>"$copy/README.md"
planted_line=$(wc -l <"$copy/README.md")
rc=0
out=$("$python" "$check" "$copy" README.md ARCHITECTURE.md docs 2>&1) || rc=$?
if [ $rc -ne 1 ] || ! grep -qF "README.md:$planted_line: docs/guide/wizard.md#the-fifth-step" <<<"$out"; then
  echo "FAIL: the link planted broken in README.md line $planted_line was not found (exit $rc):" >&2
  sed 's/^/  | /' <<<"$out" >&2
  failures=$((failures + 1))
fi

# The repository's own documents keep every link.
if ! out=$("$python" "$check" "$repo" README.md ARCHITECTURE.md docs 2>&1); then
  echo "FAIL: a link of the documents leads nowhere:" >&2
  sed 's/^/  | /' <<<"$out" >&2
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "document links: all cases as expected"
exit $((failures > 0))
