#!/usr/bin/env bash
# Makes the loopback service's certificates (committed; valid from 2000 for a
# century, so no test depends on the machine's clock):
#   testca.crt/.key          a test certificate authority the tests trust
#   localhost.crt/.key       signed by it, for 127.0.0.1 and localhost
#   otherhost.crt/.key       signed by it, for another host name only
#   selfsigned.crt/.key      self-signed, for 127.0.0.1 and localhost
# Run it from anywhere; it rewrites the files next to it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=20000101000000Z
end=21000101000000Z

# "openssl ca" is the one command that sets the start date.
touch "$work/index"
cat >"$work/ca.conf" <<CONF
[ca]
default_ca = test
[test]
database = $work/index
new_certs_dir = $work
serial = $work/serial
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[localhost]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
authorityKeyIdentifier = keyid
[otherhost]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:other.invalid
authorityKeyIdentifier = keyid
[selfsigned]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
CONF
echo 01 >"$work/serial"

sign() { # name subject extensions [self]
  openssl req -new -newkey rsa:2048 -nodes -subj "$2" -keyout "$1.key" -out "$work/$1.csr" 2>/dev/null
  if [ "${4:-}" = self ]; then
    openssl ca -batch -config "$work/ca.conf" -selfsign -keyfile "$1.key" -in "$work/$1.csr" \
      -startdate $start -enddate $end -extensions "$3" -notext -out "$1.crt" 2>/dev/null
  else
    openssl ca -batch -config "$work/ca.conf" -cert testca.crt -keyfile testca.key -in "$work/$1.csr" \
      -startdate $start -enddate $end -extensions "$3" -notext -out "$1.crt" 2>/dev/null
  fi
}
sign testca "/CN=ZEFA test authority" authority self
sign localhost "/CN=127.0.0.1" localhost
sign otherhost "/CN=other.invalid" otherhost
sign selfsigned "/CN=127.0.0.1" selfsigned self
