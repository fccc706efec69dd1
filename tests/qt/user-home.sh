# shellcheck shell=bash
# Sourced by a script whose pictures show a folder a user would have, not a
# path of the build: gives it a home of its own holding DIC/, a copy of the
# sample dictionaries, and points HOME there (the script then names
# "$HOME/DIC/"). The home is /home/user when a mount namespace of the
# script's own can lay an empty /home over the real one (as root, or where
# user namespaces are allowed), so the pictures read like a user's; else a
# temporary folder, removed on exit (an EXIT trap). The namespace is left
# alone when the tree, the temporary folder or an argument lies under /home,
# which it would hide. Needs ZEK_ROOT, the source tree.

if [[ -z "${ZEK_USER_HOME:-}" ]]; then
  zek_hidden=0
  for zek_path in "$ZEK_ROOT" "$PWD" "${TMPDIR:-/tmp}" "$@"; do
    [[ $(realpath -m -- "$zek_path") == /home* ]] && zek_hidden=1
  done
  zek_unshare=(unshare -m)
  ((EUID == 0)) || zek_unshare+=(-r)
  if ((!zek_hidden)) && "${zek_unshare[@]}" true 2>/dev/null; then
    export ZEK_USER_HOME=/home/user
    exec "${zek_unshare[@]}" bash -c 'mount -t tmpfs tmpfs /home && exec "$@"' bash "$0" "$@"
  fi
  ZEK_USER_HOME=$(mktemp -d "${TMPDIR:-/tmp}/zek-home-XXXXXX")
  trap 'rm -rf "$ZEK_USER_HOME"' EXIT
  echo "user-home: no mount namespace; the pictures show $ZEK_USER_HOME" >&2
fi
mkdir -p "$ZEK_USER_HOME/DIC"
(cd "$ZEK_ROOT/samples" && find . -name '*.DIC' -exec cp --parents {} "$ZEK_USER_HOME/DIC/" \;)
export HOME=$ZEK_USER_HOME
