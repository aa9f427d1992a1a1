#!/usr/bin/env bash
# Makes the served update manifest from its JSON: the first line is the Base64 RSA PKCS#1 v1.5
# SHA-256 signature of the JSON bytes, the JSON follows unchanged.
#   sign-manifest.sh PRIVATE_KEY.pem manifest.json > manifest
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 PRIVATE_KEY.pem manifest.json" >&2
  exit 2
fi
signature=$(openssl dgst -sha256 -sign "$1" "$2" | base64 | tr -d '\n')
printf '%s\n' "$signature"
cat "$2"
