#!/usr/bin/env bash
# Signs Windows files in place (Authenticode, with osslsigncode) with the maker's certificate,
# which the environment gives and the tree never holds:
#   VELMARIS_SIGN_PKCS12=FILE [VELMARIS_SIGN_PASSWORD=...]    a PKCS#12 file (.p12, .pfx), or
#   VELMARIS_SIGN_CERT=FILE VELMARIS_SIGN_KEY=FILE [VELMARIS_SIGN_PASSWORD=...]
#                                           a certificate (PEM or DER, with its chain) and its key
#   VELMARIS_SIGN_TIMESTAMP=URL             a timestamp server (RFC 3161) to countersign with
#
#   scripts/windows/sign.sh FILE...     signs each; without a certificate, does nothing
#   scripts/windows/sign.sh --status    says in one line whether files are signed, and with what
#   scripts/windows/sign.sh --given     status 0 if a certificate is given, 1 if none
#   scripts/windows/sign.sh --verify FILE...    checks that each is signed by the certificate given:
#       against VELMARIS_SIGN_CAFILE (the roots, for a certificate from a CA), else against the
#       certificate itself (a self-signed one is its own root)
# A certificate given by halves, or files that cannot be read, end each with status 2.
# The signature's time is SOURCE_DATE_EPOCH's and, without a timestamp server, nothing else in
# it changes from one run to the next: the same file and key give the same signed bytes.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"

pkcs12=${VELMARIS_SIGN_PKCS12:-} cert=${VELMARIS_SIGN_CERT:-} key=${VELMARIS_SIGN_KEY:-}
# The name and web page the signature shows, as the identity says them (cmake/identity.cmake).
identity=$(dirname "$0")/../../cmake/identity.cmake
display_name=$(sed -n 's/^set(VELMARIS_DISPLAY_NAME "\([^"]*\)").*/\1/p' "$identity")
homepage=$(sed -n 's/^set(VELMARIS_HOMEPAGE \([^ )]*\)).*/\1/p' "$identity")

# Whether a certificate is given; ends the script (status 2) on one given by halves or on files
# that cannot be read, so that a maker's mistake never passes for "unsigned".
certificate_given() {
    [[ -n $pkcs12 || -n $cert || -n $key ]] || return 1
    local wrong='' file
    if [[ -n $pkcs12 && (-n $cert || -n $key) ]]; then
        wrong="give either VELMARIS_SIGN_PKCS12 or VELMARIS_SIGN_CERT and VELMARIS_SIGN_KEY, not both"
    elif [[ -z $pkcs12 && (-z $cert || -z $key) ]]; then
        wrong="VELMARIS_SIGN_CERT and VELMARIS_SIGN_KEY go together: one of them is not set"
    elif ! command -v osslsigncode >/dev/null; then
        wrong="signing needs osslsigncode (scripts/windows/setup.sh installs it)"
    fi
    for file in "$pkcs12" "$cert" "$key"; do
        [[ -z $file || (-f $file && -r $file) ]] || wrong="the signing file $file is not a readable file"
    done
    [[ -z $wrong ]] || { echo "$(basename "$0"): $wrong" >&2; exit 2; }
}

# The password goes to osslsigncode and openssl in a file of the script's own (mode 600), never
# on a command line, which ps shows.
make_temp_dir work
(umask 077 && printf %s "${VELMARIS_SIGN_PASSWORD:-}" >"$work/password")
password=()
[[ -z ${VELMARIS_SIGN_PASSWORD:-} ]] || password=(-readpass "$work/password")

sign() {
    local file=$1 signed=$work/signed.exe
    local with=(-certs "$cert" -key "$key")
    [[ -z $pkcs12 ]] || with=(-pkcs12 "$pkcs12")
    [[ -z ${VELMARIS_SIGN_TIMESTAMP:-} ]] || with+=(-ts "$VELMARIS_SIGN_TIMESTAMP")
    [[ -n ${SOURCE_DATE_EPOCH:-} ]] || die "SOURCE_DATE_EPOCH is not set: the signature's time would be today's"
    rm -f "$signed"
    [[ -n $display_name && -n $homepage ]] || die "no VELMARIS_DISPLAY_NAME or VELMARIS_HOMEPAGE in $identity"
    osslsigncode sign "${with[@]}" "${password[@]}" -h sha256 -n "$display_name" -i "$homepage" \
        -time "$SOURCE_DATE_EPOCH" -in "$file" -out "$signed" \
        >"$work/sign.log" 2>&1 || { cat "$work/sign.log" >&2; die "could not sign $file (above: osslsigncode's reason)"; }
    cat "$signed" >"$file"
}

# The signing certificate alone, in PEM, to check signatures against.
certificate_pem() {
    if [[ -n $pkcs12 ]]; then
        openssl pkcs12 -in "$pkcs12" -passin "file:$work/password" -nokeys -clcerts -out "$1" 2>/dev/null ||
            die "could not read the certificate in $pkcs12 (a wrong VELMARIS_SIGN_PASSWORD?)"
    else
        openssl x509 -in "$cert" -out "$1" 2>/dev/null || openssl x509 -inform DER -in "$cert" -out "$1" 2>/dev/null ||
            die "$cert is no certificate openssl can read"
    fi
}

verify() {
    local ca=${VELMARIS_SIGN_CAFILE:-$work/certificate.pem} file status=0
    [[ -n ${VELMARIS_SIGN_CAFILE:-} ]] || certificate_pem "$ca"
    for file in "$@"; do
        if osslsigncode verify -CAfile "$ca" -in "$file" >"$work/verify.log" 2>&1; then
            echo "signed by the certificate: $file"
        else
            echo "NOT signed by the certificate: $file"
            # osslsigncode's reason, and whose signature it is, if any.
            grep -E 'No signature|Error|error|Subject:' "$work/verify.log" | sed 's/^[[:space:]]*/   /' | awk '!seen[$0]++' || :
            status=1
        fi
    done
    return "$status"
}

case ${1:-} in
    --status)
        if certificate_given; then
            echo "the Windows files: signed with ${pkcs12:-$cert}${VELMARIS_SIGN_TIMESTAMP:+, timestamped by $VELMARIS_SIGN_TIMESTAMP}"
        else
            echo "the Windows files: unsigned, no certificate given (VELMARIS_SIGN_PKCS12, or VELMARIS_SIGN_CERT and VELMARIS_SIGN_KEY)"
        fi
        ;;
    --given) certificate_given ;;
    --verify)
        shift
        (($#)) || die "--verify needs the files to check"
        certificate_given || die "no certificate given to check the signatures against"
        verify "$@"
        ;;
    "" | -*) echo "usage: scripts/windows/sign.sh FILE... | --status | --given | --verify FILE..." >&2; exit 2 ;;
    *)
        certificate_given || exit 0
        for file in "$@"; do
            [[ -f $file ]] || die "no file $file to sign"
            sign "$file"
        done
        ;;
esac
