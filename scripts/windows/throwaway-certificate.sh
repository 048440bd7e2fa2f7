#!/usr/bin/env bash
# A self-signed code-signing certificate and its key, made anew for one run of the checks (CI's,
# and the plants of a second signer), never a maker's:
#   scripts/windows/throwaway-certificate.sh DIR [NAME]
# writes DIR/cert.pem and DIR/key.pem (unencrypted), and DIR/signing.p12 with them under the
# password in DIR/password; the certificate is its own root, so `osslsigncode verify -CAfile
# DIR/cert.pem` accepts what it signed and nothing else. It is valid from 2000 on: signatures
# are dated from the commit (SOURCE_DATE_EPOCH), which may be older than the certificate.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
dir=${1:?usage: scripts/windows/throwaway-certificate.sh DIR [NAME]}
name=${2:-velmaris-monitor throwaway signer}
command -v openssl >/dev/null || die "openssl is not installed"
mkdir -p "$dir"
# x509 -req takes the validity from -days counted from now; the start goes back with -set-start
# where OpenSSL has it, else through a CA of one certificate (openssl ca -startdate).
openssl req -new -newkey rsa:3072 -nodes -keyout "$dir/key.pem" -subj "/O=VELMARIS/CN=$name" \
    -out "$dir/request.pem" 2>/dev/null
cat >"$dir/extensions.cnf" <<'EOF'
basicConstraints = critical, CA:true
keyUsage = critical, digitalSignature, keyCertSign
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
EOF
ca=$dir/ca
mkdir -p "$ca"
: >"$ca/index.txt"
cat >"$ca/ca.cnf" <<EOF
[ca]
default_ca = throwaway
[throwaway]
database = $ca/index.txt
new_certs_dir = $ca
serial = $ca/serial
default_md = sha256
policy = anything
unique_subject = no
[anything]
organizationName = optional
commonName = supplied
EOF
openssl rand -hex 16 >"$ca/serial"
openssl ca -batch -selfsign -config "$ca/ca.cnf" -keyfile "$dir/key.pem" -in "$dir/request.pem" \
    -startdate 20000101000000Z -enddate 20991231235959Z -extfile "$dir/extensions.cnf" \
    -notext -out "$dir/cert.pem" 2>"$dir/ca.log" || { cat "$dir/ca.log" >&2; die "openssl ca failed"; }
openssl rand -hex 12 >"$dir/password"
openssl pkcs12 -export -in "$dir/cert.pem" -inkey "$dir/key.pem" -out "$dir/signing.p12" \
    -passout "file:$dir/password"
rm -rf "$ca" "$dir/request.pem" "$dir/extensions.cnf" "$dir/ca.log"
