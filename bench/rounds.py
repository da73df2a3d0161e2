"""The rounds of a bench program's innermost loop for a loop count N: what the figures per
round divide by. For the one-loop programs that is N itself; for the learners' programs it is
the rounds of their innermost loop, counted here as their twins would run them.
    rounds.py PROGRAM N"""
import sys


def primes(n):  # rounds of the trial division's loop
    rounds = 0
    for k in range(2, n):
        prime, d = True, 2
        while d * d <= k and prime:
            if k % d == 0:
                prime = False
            d += 1
            rounds += 1
    return rounds


def collatz(n):  # rounds of the chain's loop
    rounds = 0
    for k in range(1, n):
        while k != 1:
            k = k // 2 if k % 2 == 0 else 3 * k + 1
            rounds += 1
    return rounds


inner = {
    "bubble": lambda n: 36 * n,  # 8 + 7 + ... + 1 comparisons a number
    "table": lambda n: 81 * n,  # nine by nine products a table
    "primes": primes,
    "collatz": collatz,
}
program, count = sys.argv[1], int(sys.argv[2])
print(inner.get(program, lambda n: n)(count))
