#!/usr/bin/env bash
# expect_exit.sh CODE TEXT -- COMMAND...: runs COMMAND and checks its exit status and that its
# output contains TEXT.
set -u
want=$1; text=$2; shift 3
out=$("$@" 2>&1); code=$?
if [ "$code" != "$want" ]; then echo "exit status $code, wanted $want"; echo "$out" | tail -20; exit 1; fi
if ! grep -qF -- "$text" <<<"$out"; then echo "output lacks: $text"; echo "$out" | tail -20; exit 1; fi
echo "ok: exit $code with \"$text\""
