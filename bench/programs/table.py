r = 0.0
while r < 9000:
    t = ''
    i = 1.0
    while i <= 9:
        j = 1.0
        while j <= 9:
            t = t + '%.15g' % i + '*' + '%.15g' % j + '=' + '%.15g' % (i * j) + ' '
            j = j + 1
        t = t + '; '
        i = i + 1
    r = r + 1
print(t)
