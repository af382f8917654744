#!/usr/bin/env bash
# Checks that a native library exports the GameLib entry points and
# JNI_OnLoad, and nothing else: usage check-exports.sh LIBRARY
set -euo pipefail
library=$1
symbols=$(nm -D --defined-only "$library" | awk '{print $3}')
stray=$(grep -v -E '^(JNI_OnLoad|Java_org_quillmoor_glintwick_GameLib_native[A-Za-z]+)$' <<<"$symbols" || true)
status=0
if [ -n "$stray" ]; then
  echo "$library exports more than its entry points:"
  echo "$stray"
  status=1
fi
for wanted in JNI_OnLoad Java_org_quillmoor_glintwick_GameLib_nativeInit \
              Java_org_quillmoor_glintwick_GameLib_nativeDrawFrame \
              Java_org_quillmoor_glintwick_GameLib_nativeSetAssetManager; do
  if ! grep -qx "$wanted" <<<"$symbols"; then
    echo "$library does not export $wanted"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$library exports $(wc -l <<<"$symbols") entry points and nothing else"
exit $status
