# SPDX-License-Identifier: MIT
# Sourced by the scripts that need Debian packages.
#   apt_install_missing NAME PACKAGE...
# installs those of the packages that are not yet installed (through sudo when not root) and
# says so, prefixed with NAME, showing apt's output only when it fails; it does nothing when
# all are installed. While another program
# (an upgrade, another install) holds apt's locks, it waits for them up to APT_LOCK_WAIT
# seconds, saying so, instead of failing at once.
APT_LOCK_WAIT=300

apt_install_missing() {
    local who=$1
    shift
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then return 0; fi

    echo "$who: installing ${missing[*]}"
    echo "$who: (if another program holds apt's lock, this waits up to $((APT_LOCK_WAIT / 60)) minutes for it)"
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$APT_LOCK_WAIT)
    [ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
    # The timeout covers dpkg's lock, not the package lists' lock that `update` takes: retry
    # while another program holds that one.
    local out waited=0
    until out=$("${apt[@]}" update -qq 2>&1); do
        if [[ $out != *"Could not get lock"* ]] || [ $waited -ge $APT_LOCK_WAIT ]; then
            printf '%s\n' "$out" >&2
            return 1
        fi
        [ $waited -gt 0 ] || echo "$who: another program holds apt's package lists; waiting"
        sleep 5
        waited=$((waited + 5))
    done
    [ -z "$out" ] || printf '%s\n' "$out"
    # apt's and dpkg's own lines only when the install fails.
    local log
    log=$(mktemp)
    if ! "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    echo "$who: installed ${#missing[@]} package(s)"
}
