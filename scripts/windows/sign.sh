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
#   scripts/windows/sign.sh --certificate OUT   writes the signing certificate (PEM) to OUT
# A certificate given by halves, or files that cannot be read, end each with status 2.
# The signature's time is SOURCE_DATE_EPOCH's and, without a timestamp server, nothing else in
# it changes from one run to the next: the same file and key give the same signed bytes.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"

pkcs12=${VELMARIS_SIGN_PKCS12:-} cert=${VELMARIS_SIGN_CERT:-} key=${VELMARIS_SIGN_KEY:-}

# Whether a certificate is given; ends the script (status 2) on one given by halves or on files
# that cannot be read, so that a maker's mistake never passes for "unsigned".
certificate_given() {
    [[ -n $pkcs12 || -n $cert || -n $key ]] || return 1
    local wrong=
    if [[ -n $pkcs12 && (-n $cert || -n $key) ]]; then
        wrong="give either VELMARIS_SIGN_PKCS12 or VELMARIS_SIGN_CERT and VELMARIS_SIGN_KEY, not both"
    elif [[ -z $pkcs12 && (-z $cert || -z $key) ]]; then
        wrong="VELMARIS_SIGN_CERT and VELMARIS_SIGN_KEY go together: one of them is not set"
    elif ! command -v osslsigncode >/dev/null; then
        wrong="signing needs osslsigncode (scripts/windows/setup.sh installs it)"
    fi
    local file
    for file in "$pkcs12" "$cert" "$key"; do
        [[ -z $file || (-f $file && -r $file) ]] || wrong="the signing file $file is not a readable file"
    done
    [[ -z $wrong ]] || { echo "$(basename "$0"): $wrong" >&2; exit 2; }
}

# The password goes to osslsigncode in a file of the script's own (mode 600), not on its command
# line, which ps shows.
sign_one() {
    local file=$1 signed=$1.signing
    local what=(-certs "$cert" -key "$key")
    [[ -z $pkcs12 ]] || what=(-pkcs12 "$pkcs12")
    local extra=()
    if [[ -n ${VELMARIS_SIGN_PASSWORD:-} ]]; then
        [[ -n ${secret:-} ]] || { make_temp_dir secret; (umask 077 && printf %s "$VELMARIS_SIGN_PASSWORD" >"$secret/password"); }
        extra+=(-readpass "$secret/password")
    fi
    [[ -z ${VELMARIS_SIGN_TIMESTAMP:-} ]] || extra+=(-ts "$VELMARIS_SIGN_TIMESTAMP")
    [[ -n ${SOURCE_DATE_EPOCH:-} ]] || die "SOURCE_DATE_EPOCH is not set: the signature's time would be today's"
    rm -f "$signed"
    if ! osslsigncode sign "${what[@]}" "${extra[@]}" -h sha256 -n "Monitor de Red - VELMARIS" -i https://velmaris.com \
        -time "$SOURCE_DATE_EPOCH" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
        cat "$signed.log" >&2
        rm -f "$signed" "$signed.log"
        die "could not sign $file (above: osslsigncode's reason)"
    fi
    rm -f "$signed.log"
    mv "$signed" "$file"
}

case ${1:-} in
    --status)
        if certificate_given; then
            echo "signing the Windows files with ${pkcs12:-$cert}${VELMARIS_SIGN_TIMESTAMP:+, timestamped by $VELMARIS_SIGN_TIMESTAMP}"
        else
            echo "not signing the Windows files: no certificate given (VELMARIS_SIGN_PKCS12, or VELMARIS_SIGN_CERT and VELMARIS_SIGN_KEY)"
        fi
        ;;
    --given) certificate_given ;;
    --certificate)
        out=${2:?usage: scripts/windows/sign.sh --certificate OUT}
        certificate_given || die "no certificate given"
        if [[ -n $pkcs12 ]]; then
            openssl pkcs12 -in "$pkcs12" -passin fd:3 -nokeys -clcerts -out "$out" \
                3< <(printf %s "${VELMARIS_SIGN_PASSWORD:-}") 2>/dev/null ||
                die "could not read the certificate from $pkcs12 (a wrong VELMARIS_SIGN_PASSWORD?)"
        else
            openssl x509 -in "$cert" -out "$out" 2>/dev/null ||
                openssl x509 -inform DER -in "$cert" -out "$out" 2>/dev/null ||
                die "$cert is no certificate openssl can read"
        fi
        ;;
    "" | -*) echo "usage: scripts/windows/sign.sh FILE... | --status | --given | --certificate OUT" >&2; exit 2 ;;
    *)
        certificate_given || exit 0
        for file in "$@"; do
            [[ -f $file ]] || die "no file $file to sign"
            sign_one "$file"
        done
        ;;
esac
